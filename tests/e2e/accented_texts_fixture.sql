/* What the accented-texts scenario adds to its own copy of the sample database, written through
   a UTF8 connection as an application of today would: a UNICODE_FSS column with accented values,
   an accented table description and a procedure whose source holds an accented comment and
   literal. The server standing in for 2.1 is a Firebird 3 server, which stores only valid UTF-8,
   so every text here is of that kind; texts in a client's code page are the unit tests'
   concern. */

ALTER TABLE PACIENTE ADD OBS_FSS VARCHAR(60) CHARACTER SET UNICODE_FSS;
COMMIT;
UPDATE PACIENTE SET OBS_FSS = 'Observação: ação de cobrança' WHERE CPF = '11122233344';
UPDATE PACIENTE SET OBS_FSS = 'Sem pendências' WHERE CPF = '22233344455';
UPDATE PACIENTE SET OBS_FSS = 'plain' WHERE CPF = '33344455566';
COMMENT ON TABLE PACIENTE IS 'Clientes e suas informações de cobrança';

SET TERM ^ ;

CREATE PROCEDURE SP_SAUDACAO
RETURNS (TEXTO VARCHAR(40)) AS
BEGIN
  /* saudação padrão do balcão */
  TEXTO = 'Olá, bom dia';
  SUSPEND;
END^

SET TERM ; ^

COMMIT;
