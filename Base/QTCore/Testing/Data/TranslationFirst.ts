<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>qOrvexCoreApplicationInfoTest</name>
    <message>
        <source>first</source>
        <translation>premier</translation>
    </message>
    <message>
        <source>shared</source>
        <translation>from first</translation>
    </message>
</context>
</TS>
