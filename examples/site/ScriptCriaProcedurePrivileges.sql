/* The procedures that hand the application's roles their privileges (Firebird 3).
   (This file is plain ASCII: isql reads it without a connection character set.)

   SP_ROLES_PRIVILEGES (ACAO, TIPO_OBJETO, PRIVILEGIO, PAPEL, COM_OPCAO)
     ACAO        'GRANT' or 'REVOKE'
     TIPO_OBJETO 'TABLES' or 'VIEWS': every table, or every view, of the application
     PRIVILEGIO  'SELECT', 'INSERT', 'UPDATE', 'DELETE', 'REFERENCES' or 'ALL'
     PAPEL       an existing role
     COM_OPCAO   'S': with grant option (for REVOKE: only the grant option); 'N': without

   SP_ROLES_ALL_PRIVILEGES (ACAO, PAPEL [, COM_OPCAO = 'N'])
     every privilege on every table and view of the application.

   System objects and the security tables (PLG$...) are never touched: a database that is its
   own security database holds the users' password verifiers. Each statement runs in its own
   transaction, so a role created earlier in the same isql session (whose data transaction
   started before it) is seen; the role is looked up the same way and must exist. Names taken
   from the catalogue are quoted, with any double quote doubled; the text arguments are checked
   against fixed lists and never pasted into a statement as they were given. */

CREATE OR ALTER EXCEPTION E_PRIVILEGIO_INVALIDO 'Parametro invalido para atribuicao de privilegios';

SET TERM ^ ;

CREATE OR ALTER PROCEDURE SP_ROLES_PRIVILEGES (
  ACAO VARCHAR(10),
  TIPO_OBJETO VARCHAR(10),
  PRIVILEGIO VARCHAR(20),
  PAPEL VARCHAR(63),
  COM_OPCAO CHAR(1) = 'N')
AS
  DECLARE VARIABLE NOME_PAPEL VARCHAR(63);
  DECLARE VARIABLE OBJETO VARCHAR(63);
  DECLARE VARIABLE COMANDO VARCHAR(400);
BEGIN
  ACAO = UPPER(TRIM(ACAO));
  TIPO_OBJETO = UPPER(TRIM(TIPO_OBJETO));
  PRIVILEGIO = UPPER(TRIM(PRIVILEGIO));
  COM_OPCAO = UPPER(COALESCE(TRIM(COM_OPCAO), 'N'));
  IF (ACAO IS NULL OR ACAO NOT IN ('GRANT', 'REVOKE')) THEN
    EXCEPTION E_PRIVILEGIO_INVALIDO 'Acao invalida (GRANT ou REVOKE)';
  IF (TIPO_OBJETO IS NULL OR TIPO_OBJETO NOT IN ('TABLES', 'VIEWS')) THEN
    EXCEPTION E_PRIVILEGIO_INVALIDO 'Tipo de objeto invalido (TABLES ou VIEWS)';
  IF (PRIVILEGIO IS NULL OR
      PRIVILEGIO NOT IN ('SELECT', 'INSERT', 'UPDATE', 'DELETE', 'REFERENCES', 'ALL')) THEN
    EXCEPTION E_PRIVILEGIO_INVALIDO 'Privilegio invalido';
  IF (COM_OPCAO NOT IN ('S', 'N')) THEN
    EXCEPTION E_PRIVILEGIO_INVALIDO 'Opcao invalida (S ou N)';

  NOME_PAPEL = NULL;
  EXECUTE STATEMENT
    ('SELECT FIRST 1 TRIM(RDB$ROLE_NAME) FROM RDB$ROLES
      WHERE RDB$ROLE_NAME = ? OR RDB$ROLE_NAME = UPPER(?)
      ORDER BY IIF(RDB$ROLE_NAME = ?, 0, 1)') (PAPEL, PAPEL, PAPEL)
    WITH AUTONOMOUS TRANSACTION
    INTO :NOME_PAPEL;
  IF (NOME_PAPEL IS NULL) THEN
    EXCEPTION E_PRIVILEGIO_INVALIDO 'Papel inexistente: ' || COALESCE(PAPEL, '<nulo>');

  FOR SELECT TRIM(R.RDB$RELATION_NAME)
      FROM RDB$RELATIONS R
      WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0
        AND R.RDB$RELATION_NAME NOT STARTING WITH 'PLG$'
        AND R.RDB$RELATION_NAME NOT STARTING WITH 'RDB$'
        AND R.RDB$RELATION_NAME NOT STARTING WITH 'MON$'
        AND R.RDB$RELATION_NAME NOT STARTING WITH 'SEC$'
        AND ((:TIPO_OBJETO = 'TABLES' AND R.RDB$VIEW_BLR IS NULL)
          OR (:TIPO_OBJETO = 'VIEWS' AND R.RDB$VIEW_BLR IS NOT NULL))
      ORDER BY R.RDB$RELATION_NAME
      INTO :OBJETO
  DO
  BEGIN
    IF (ACAO = 'GRANT') THEN
      COMANDO = 'GRANT ' || PRIVILEGIO || ' ON "' || REPLACE(OBJETO, '"', '""') ||
                '" TO ROLE "' || REPLACE(NOME_PAPEL, '"', '""') || '"' ||
                IIF(COM_OPCAO = 'S', ' WITH GRANT OPTION', '');
    ELSE
      COMANDO = 'REVOKE ' || IIF(COM_OPCAO = 'S', 'GRANT OPTION FOR ', '') || PRIVILEGIO ||
                ' ON "' || REPLACE(OBJETO, '"', '""') ||
                '" FROM ROLE "' || REPLACE(NOME_PAPEL, '"', '""') || '"';
    EXECUTE STATEMENT COMANDO WITH AUTONOMOUS TRANSACTION;
  END
END^

CREATE OR ALTER PROCEDURE SP_ROLES_ALL_PRIVILEGES (
  ACAO VARCHAR(10),
  PAPEL VARCHAR(63),
  COM_OPCAO CHAR(1) = 'N')
AS
BEGIN
  EXECUTE PROCEDURE SP_ROLES_PRIVILEGES (ACAO, 'TABLES', 'ALL', PAPEL, COM_OPCAO);
  EXECUTE PROCEDURE SP_ROLES_PRIVILEGES (ACAO, 'VIEWS', 'ALL', PAPEL, COM_OPCAO);
END^

SET TERM ; ^

COMMIT;
