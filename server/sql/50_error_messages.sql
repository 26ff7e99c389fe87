-- How the engine's raw errors reach users. PADRAO is a LIKE pattern (case
-- matters) tried against the raw text in the order of ORDEM; a message may
-- span several lines.
INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (10,
  '%UNIQUE constraint failed%',
  'Registro duplicado: já existe um registro com esta chave.
Verifique os dados informados.');

INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (20,
  '%FOREIGN KEY constraint failed%',
  'Operação não permitida: o registro está relacionado a outros dados.
Um registro referenciado não existe, ou há registros que dependem deste.');

INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (30,
  '%NOT NULL constraint failed%',
  'Campo obrigatório não informado.
Preencha todos os campos obrigatórios e tente novamente.');

-- Checks are told apart by their names: CK_<table>_<column>_NUMERO are the
-- type checks of number columns (20_tables.sql). Any other check keeps the
-- engine's text until it gets a wording of its own here.
INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (40,
  '%CHECK constraint failed: CK_%_NUMERO',
  'Valor inválido: o campo aceita somente números.');

INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (50,
  '%database%is locked%',
  'O registro está bloqueado por outro usuário e o tempo de espera se esgotou.
Tente novamente em alguns instantes.');

-- A modify or delete sent by key that found no row to change.
INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (60,
  'Update failed:%',
  'O registro foi alterado ou excluído por outro usuário.
Feche a tela, abra o registro novamente e refaça a alteração.');

INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (70,
  '%ORA-01438:%',
  'Valor maior que o permitido para o campo.
Informe um número com menos dígitos.');

INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (80,
  '%ORA-12899:%',
  'Texto maior que o permitido para o campo.
Informe um texto mais curto.');

INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (90,
  '%ORA-01861:%',
  'Data inválida: o texto informado não está no formato de data esperado.
Informe a data novamente.');

-- The same refusals as the server engine words them, in Oracle's numbers.
-- (ORA-01722, a text where a number goes, keeps Oracle's text on both.)
INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (11,
  '%ORA-00001:%',
  'Registro duplicado: já existe um registro com esta chave.
Verifique os dados informados.');

INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (21,
  '%ORA-02291:%',
  'Operação não permitida: o registro está relacionado a outros dados.
Um registro referenciado não existe, ou há registros que dependem deste.');

INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (22,
  '%ORA-02292:%',
  'Operação não permitida: o registro está relacionado a outros dados.
Um registro referenciado não existe, ou há registros que dependem deste.');

INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (31,
  '%ORA-01400:%',
  'Campo obrigatório não informado.
Preencha todos os campos obrigatórios e tente novamente.');

INSERT INTO VORTA.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) VALUES (51,
  '%ORA-00054:%',
  'O registro está bloqueado por outro usuário e o tempo de espera se esgotou.
Tente novamente em alguns instantes.');
