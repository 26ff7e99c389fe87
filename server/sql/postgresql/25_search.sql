-- The lookup dialogs find a typed word anywhere in a product's description
-- (UPPER(DESCRICAO) LIKE '%WORD%', the dialogs' search in capitals). An index
-- of the upper-cased description's trigrams lets the server answer that from
-- the index instead of reading every product.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX ix_produto_descricao_trigramas ON vorta_ven.produto USING gin (upper(descricao) gin_trgm_ops);
