/* What the site check's scenario adds to its own copy of the sample database: a column named
   with a word that Firebird 3 reserves and a procedure that uses such a word as a variable.
   The server standing in for 2.1 is a Firebird 3 server, so both are quoted; the unquoted forms
   of a real 2.1 database are the unit tests' concern. The comment and the string in the
   procedure name other reserved words, which are no use of them. */

ALTER TABLE CIDADE ADD "OFFSET" INTEGER;

SET TERM ^ ;

CREATE PROCEDURE SP_CONTA_LINHAS
RETURNS (TOTAL INTEGER, TEXTO VARCHAR(20)) AS
  DECLARE VARIABLE "ROW" INTEGER;
BEGIN
  /* OVER */
  "ROW" = 0;
  FOR SELECT ID FROM CIDADE INTO :TOTAL DO "ROW" = "ROW" + 1;
  TOTAL = "ROW";
  TEXTO = 'LOCALTIME';
  SUSPEND;
END^

SET TERM ; ^

COMMIT;
