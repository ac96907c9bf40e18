-- Schema of the shop database (tables the client reads and writes).
CREATE TABLE jos_country (
  country_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  country_name VARCHAR(25) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
