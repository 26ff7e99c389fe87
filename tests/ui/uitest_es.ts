<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>TF_LangSample</name>
    <message>
        <source>Amostra</source>
        <comment>F_LangSample</comment>
        <translation>Muestra</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <comment>B_Novo</comment>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <comment>B_Sair.Hint</comment>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>Código</source>
        <comment>lblCodigo</comment>
        <translation>Código</translation>
    </message>
    <message>
        <source>Listagem </source>
        <comment>IDS_0</comment>
        <translation>Listado</translation>
    </message>
    <message>
        <source>Deseja gravar o registro?</source>
        <comment>IDS_1</comment>
        <translation>¿Desea grabar el registro?</translation>
    </message>
</context>
<context>
    <name>TMsgDlg</name>
    <message>
        <source>Advertência</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmación</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>TMenuItem</name>
    <message>
        <source>Space</source>
        <translation>Espacio</translation>
    </message>
</context>
</TS>
