-- The lookup dialogs find a typed word anywhere in a product's description
-- (UPPER(DESCRICAO) LIKE '%WORD%', the dialogs' search in capitals). An index
-- of the upper-cased description's trigrams lets the server answer that from
-- the index instead of reading every product.
--
-- A GiST index with a wide signature, not a GIN one: a typed phrase nearly
-- always holds a word that most descriptions share ("CORTE", "NUMERO"), and
-- GIN must walk that word's trigrams' posting lists (a million entries each)
-- to intersect them, about 20-35 ms at a million products, whatever the rest
-- of the phrase. The wide signature (256 bytes rather than 12) keeps GiST's
-- inner pages precise enough to leave most of the tree unread: 1-13 ms for
-- such phrases. Its cost is a slower build and a bigger index.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX ix_produto_descricao_trigramas ON vorta_ven.produto
    USING gist (upper(descricao) gist_trgm_ops(siglen = 256));
