-- Tables of the knowledge-base server, created when missing. Statements
-- select with *, so the column order is part of the layout.
--
-- termy: the primary key serves the lookups by identifier (general, and
-- the deletes of remterm); the unique key on Term serves the lookups by
-- term and keeps two connections adding the same term at once from storing
-- it twice. Its binary collation makes "Cat" and "cat" two terms, as the
-- server's own byte-for-byte comparison does. Terms are ASCII letters and
-- digits of at most 78 characters.
CREATE TABLE IF NOT EXISTS termy (
  ID_Termu INT NOT NULL AUTO_INCREMENT,
  Term VARCHAR(78) CHARACTER SET ascii COLLATE ascii_bin NOT NULL,
  PRIMARY KEY (ID_Termu),
  UNIQUE KEY term_text (Term)
) ENGINE=InnoDB;

-- relacje: ID_Termu1 is more general than ID_Termu2. The primary key stores
-- each relation once and serves lookups by the general term; the second
-- index serves lookups by the specific term (general, remterm).
--
-- The foreign keys keep every relation naming two stored terms, whatever
-- the interleaving of commands: insrel looks both terms up and then
-- inserts, remterm deletes the term's relations and then the term, so an
-- insrel between the two would otherwise leave a relation to a removed
-- term. An insert naming a removed term is refused, and a removed term takes
-- its relations with it. A Galera cluster certifies such a pair of commands
-- on two nodes as a conflict too. Tables made before the keys existed get
-- them with the statements in the README ("Troubleshooting").
CREATE TABLE IF NOT EXISTS relacje (
  ID_Termu1 INT NOT NULL,
  ID_Termu2 INT NOT NULL,
  PRIMARY KEY (ID_Termu1, ID_Termu2),
  KEY specific_term (ID_Termu2),
  CONSTRAINT general_term FOREIGN KEY (ID_Termu1) REFERENCES termy (ID_Termu) ON DELETE CASCADE,
  CONSTRAINT specific_term FOREIGN KEY (ID_Termu2) REFERENCES termy (ID_Termu) ON DELETE CASCADE
) ENGINE=InnoDB;
