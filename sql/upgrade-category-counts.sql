-- For a database made before the key was in schema.sql: the shop's product counts per category read
-- the links from this key alone instead of the table's rows. Safe to run again.
ALTER TABLE jos_vm_product_category_xref
  ADD INDEX IF NOT EXISTS xref_category_product (category_id, product_id);
