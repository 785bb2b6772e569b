/* The new domains of the application's release 31. Character columns take the database's
   default character set (ISO8859_1). Runs on Firebird 2.1 and later through isql. */

CREATE DOMAIN D_NOME_PESSOA AS VARCHAR(80);
CREATE DOMAIN D_OBSERVACAO AS VARCHAR(400);
CREATE DOMAIN D_DESCRICAO AS VARCHAR(150);
CREATE DOMAIN D_VALOR_MONETARIO AS NUMERIC(18,2) DEFAULT 0;

COMMIT;
