/* Removes every index of the application that no constraint owns (primary, unique and foreign
   keys keep theirs), so that a metadata extraction made afterwards lacks exactly those indices.
   Runs on Firebird 2.1 and later through isql. */

SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE VARIABLE NOME_INDICE VARCHAR(31);
BEGIN
  FOR SELECT TRIM(I.RDB$INDEX_NAME)
      FROM RDB$INDICES I
      WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0
        AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C
                        WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)
        AND NOT EXISTS (SELECT 1 FROM RDB$RELATIONS R
                        WHERE R.RDB$RELATION_NAME = I.RDB$RELATION_NAME
                          AND COALESCE(R.RDB$SYSTEM_FLAG, 0) <> 0)
      INTO :NOME_INDICE
  DO
    EXECUTE STATEMENT 'DROP INDEX "' || REPLACE(NOME_INDICE, '"', '""') || '"';
END^

SET TERM ; ^

COMMIT;
