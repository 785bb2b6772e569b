/* Moves the application's columns onto the domains of release 31 (ScriptCriacaoDomains.sql).
   Runs while the indices are removed: a column that an index covers cannot change its type.
   Runs on Firebird 2.1 and later through isql. */

ALTER TABLE PACIENTE ALTER COLUMN NOME TYPE D_NOME_PESSOA;
ALTER TABLE PACIENTE ALTER COLUMN OBSERVACAO TYPE D_OBSERVACAO;
ALTER TABLE ATENDIMENTO ALTER COLUMN DESCRICAO TYPE D_DESCRICAO;
ALTER TABLE ATENDIMENTO ALTER COLUMN VALOR TYPE D_VALOR_MONETARIO;

COMMIT;
