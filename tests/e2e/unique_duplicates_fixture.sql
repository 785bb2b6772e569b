/* A unique index that is inactive while its table holds duplicate keys: Firebird lets an inactive
   index hold them, and gbak keeps it inactive, but an index re-created active refuses them. The
   site's index-removal script of this scenario drops it, so the night's step 32 re-creates it. */

CREATE TABLE CONTA (
  ID INTEGER NOT NULL,
  DOC VARCHAR(20),
  CONSTRAINT PK_CONTA PRIMARY KEY (ID)
);
CREATE UNIQUE INDEX UQ_CONTA_DOC ON CONTA (DOC);
ALTER INDEX UQ_CONTA_DOC INACTIVE;
COMMIT;

INSERT INTO CONTA (ID, DOC) VALUES (1, '123.456-7');
INSERT INTO CONTA (ID, DOC) VALUES (2, '123.456-7');
INSERT INTO CONTA (ID, DOC) VALUES (3, '890.123-4');
COMMIT;
