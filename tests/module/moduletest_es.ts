<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>TF_ModuleLangSample</name>
    <message>
        <source>Mix de Cortes</source>
        <comment>F_ModuleLangSample</comment>
        <translation>Mezcla de Cortes</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <comment>B_Sair</comment>
        <translation>&amp;Salir</translation>
    </message>
</context>
</TS>
