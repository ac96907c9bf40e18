-- Run once on an existing shop database before this version of the client is used on it:
--   mariadb <database> < upgrade-writeguard.sql
CREATE TABLE IF NOT EXISTS jos_zuk_writeguard (
  guard_scope VARCHAR(32) NOT NULL,
  guard_key VARCHAR(190) NOT NULL,
  taken BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (guard_scope, guard_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
