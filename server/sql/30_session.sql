-- Per-session tables: every connection gets its own empty copy at open, so
-- what one session writes there no other session sees.

-- Session parameters; the host writes its connection parameters here as
-- rows named '*BDE*' followed by the parameter name before handing over its
-- connection.
INSERT INTO "VDB$TEMP_TABLE" (NAME, COLUMNS) VALUES ('VORTA.VORTA_SESSION',
  'NAME VARCHAR2(200), C_VALUE VARCHAR2(4000), N_VALUE NUMBER');

-- State of the session's packages: current company, permission flags,
-- national-language settings (one row per NAME).
INSERT INTO "VDB$TEMP_TABLE" (NAME, COLUMNS) VALUES ('VORTA.PKG_VORTA_ESTADO',
  'NAME VARCHAR2(60), C_VALUE VARCHAR2(4000), N_VALUE NUMBER');

-- Inconsistencies gathered by a failing online accounting, waiting for
-- grava_inconsistencia to record them.
INSERT INTO "VDB$TEMP_TABLE" (NAME, COLUMNS) VALUES ('VORTA_FIS.INCONSISTENCIA_PENDENTE',
  'CODIGO_EMPRESA NUMBER(4), DATA DATE, CHAVE NUMBER(12), ESPECIE VARCHAR2(40), DOCUMENTO VARCHAR2(40), DESCRICAO_ERRO VARCHAR2(4000)');
