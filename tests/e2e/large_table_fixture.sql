/* A table of a million rows with three indices that no constraint owns (the site's removal
   script drops them, the night re-creates them) besides its primary key: a database whose
   backups and restores take long enough to be timed. The rows are made on the server in one
   block, the indices afterwards. */

CREATE TABLE MOVIMENTO (
  ID INTEGER NOT NULL,
  CONTA INTEGER NOT NULL,
  DATA DATE NOT NULL,
  VALOR NUMERIC(15,2),
  HISTORICO VARCHAR(60),
  CONSTRAINT PK_MOVIMENTO PRIMARY KEY (ID)
);
COMMIT;

SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE VARIABLE I INTEGER = 0;
BEGIN
  WHILE (I < 1000000) DO
  BEGIN
    INSERT INTO MOVIMENTO (ID, CONTA, DATA, VALOR, HISTORICO)
      VALUES (:I, MOD(:I * 7919, 20000), DATEADD(MOD(:I, 3650) DAY TO DATE '2015-01-01'),
              MOD(:I * 104729, 1000000) / 100.0, 'Lancamento ' || :I);
    I = I + 1;
  END
END^
SET TERM ; ^
COMMIT;

CREATE INDEX IDX_MOVIMENTO_CONTA ON MOVIMENTO (CONTA);
CREATE DESCENDING INDEX IDX_MOVIMENTO_DATA ON MOVIMENTO (DATA);
CREATE INDEX IDX_MOVIMENTO_CONTA_VALOR ON MOVIMENTO (CONTA, VALOR);
COMMIT;
