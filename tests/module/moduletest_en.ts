<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>TF_ModuleLangSample</name>
    <message>
        <source>Mix de Cortes</source>
        <comment>F_ModuleLangSample</comment>
        <translation>Cut Mix</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <comment>B_Sair</comment>
        <translation>E&amp;xit</translation>
    </message>
</context>
</TS>
