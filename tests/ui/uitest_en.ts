<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>TF_LangSample</name>
    <message>
        <source>Amostra</source>
        <comment>F_LangSample</comment>
        <translation>Sample</translation>
    </message>
    <message>
        <source>&amp;Novo</source>
        <comment>B_Novo</comment>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <comment>B_Sair.Hint</comment>
        <translation>Close the window</translation>
    </message>
    <message>
        <source>Código</source>
        <comment>lblCodigo</comment>
        <translation>Code</translation>
    </message>
    <message>
        <source>Listagem </source>
        <comment>IDS_0</comment>
        <translation>Report</translation>
    </message>
    <message>
        <source>Deseja gravar o registro?</source>
        <comment>IDS_1</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMsgDlg</name>
    <message>
        <source>Advertência</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
</context>
</TS>
