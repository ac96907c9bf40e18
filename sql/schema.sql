-- Schema of the shop database: the web-shop tables (jos_vm_*, jos_users), the region table
-- jos_country and the system's own jos_zuk_* tables. The client creates only the temporary
-- per-connection table userselection itself.
--
-- Conventions kept throughout:
-- * InnoDB, utf8mb4 with utf8mb4_unicode_ci; the status letters use utf8mb4_bin because codes
--   such as 'E'/'e' and 'S'/'s' differ only by case.
-- * Time columns named cdate, mdate, stockdate, date hold Unix seconds of the local wall clock read
--   as UTC. They are SIGNED: the order list computes from_unixtime(cdate-7200), which an unsigned
--   column below 7200 turns into an out-of-range error.
-- * Every column that an insert may leave out has a default or allows NULL, so that the partial
--   inserts of the client succeed in strict mode.
-- * Joined tables must not share column names that the statements name unqualified; the notes at
--   each table say which names are kept out on purpose.

-- The temporary userselection table takes the database's collation; it must equal the one of
-- jos_vm_product.product_sku, or the shop's join on the SKU fails with a collation mix.
ALTER DATABASE CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;

-- Products: one row per SKU and region.
-- Kept out: quantity, picture, product_price, category_id, category_name, country_name.
CREATE TABLE jos_vm_product (
  product_id INT NOT NULL AUTO_INCREMENT,
  product_sku VARCHAR(64) NOT NULL DEFAULT '',
  country_id INT NOT NULL DEFAULT 0,
  product_name VARCHAR(64) NULL DEFAULT '',
  product_s_desc TEXT NULL,
  product_desc TEXT NULL,
  product_in_stock INT NOT NULL DEFAULT 0,
  product_in_reservation INT NOT NULL DEFAULT 0,
  product_publish VARCHAR(1) NOT NULL DEFAULT 'N',
  active TINYINT(1) NOT NULL DEFAULT 1,
  packaging_unit INT NOT NULL DEFAULT 1,
  minimum_stock INT NULL DEFAULT NULL,
  location VARCHAR(64) NULL DEFAULT NULL,
  ean VARCHAR(64) NULL DEFAULT NULL,
  hs_code VARCHAR(64) NULL DEFAULT NULL,
  vrijveld1 VARCHAR(255) NULL DEFAULT NULL,
  vrijveld2 VARCHAR(255) NULL DEFAULT NULL,
  vrijveld3 VARCHAR(255) NULL DEFAULT NULL,
  vrijveld4 VARCHAR(255) NULL DEFAULT NULL,
  vrijveld5 VARCHAR(255) NULL DEFAULT NULL,
  vrijveld6 VARCHAR(255) NULL DEFAULT NULL,
  vrijveld7 VARCHAR(255) NULL DEFAULT NULL,
  vrijveld8 VARCHAR(255) NULL DEFAULT NULL,
  adminveld1 VARCHAR(255) NULL DEFAULT NULL,
  adminveld2 VARCHAR(255) NULL DEFAULT NULL,
  adminveld3 VARCHAR(255) NULL DEFAULT NULL,
  adminveld4 VARCHAR(255) NULL DEFAULT NULL,
  adminveld5 VARCHAR(255) NULL DEFAULT NULL,
  cdate BIGINT NOT NULL DEFAULT 0,
  mdate BIGINT NOT NULL DEFAULT 0,
  vendor_id INT NOT NULL DEFAULT 1,
  product_thumb_image VARCHAR(255) NULL DEFAULT NULL,
  product_full_image VARCHAR(255) NULL DEFAULT NULL,
  product_weight DECIMAL(10,4) NULL DEFAULT 0,
  product_weight_uom VARCHAR(32) NULL DEFAULT NULL,
  product_length DECIMAL(10,4) NULL DEFAULT 0,
  product_width DECIMAL(10,4) NULL DEFAULT 0,
  product_height DECIMAL(10,4) NULL DEFAULT 0,
  product_lwh_uom VARCHAR(32) NULL DEFAULT NULL,
  product_url VARCHAR(255) NULL DEFAULT NULL,
  product_available_date INT NOT NULL DEFAULT 0,
  product_special VARCHAR(1) NOT NULL DEFAULT 'N',
  product_discount_id INT NOT NULL DEFAULT 0,
  ship_code_id INT NOT NULL DEFAULT 0,
  attribute TEXT NULL,
  custom_attribute TEXT NULL,
  product_unit VARCHAR(32) NULL DEFAULT NULL,
  product_packaging INT NULL DEFAULT 1,
  PRIMARY KEY (product_id),
  -- Not unique: the two-workstation race of the new-product dialog is guarded by a re-read.
  KEY product_sku_country (product_sku, country_id),
  KEY product_country (country_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One price row per product row. Kept out: product_sku, country_id, active, product_publish, picture.
CREATE TABLE jos_vm_product_price (
  product_price_id INT NOT NULL AUTO_INCREMENT,
  product_id INT NOT NULL DEFAULT 0,
  product_price DECIMAL(12,4) NOT NULL DEFAULT 0,
  product_currency VARCHAR(3) NOT NULL DEFAULT 'EUR',
  product_price_vdate INT NOT NULL DEFAULT 0,
  product_price_edate INT NOT NULL DEFAULT 0,
  cdate BIGINT NOT NULL DEFAULT 0,
  mdate BIGINT NOT NULL DEFAULT 0,
  shopper_group_id INT NOT NULL DEFAULT 5,
  price_quantity_start INT NOT NULL DEFAULT 0,
  price_quantity_end INT NOT NULL DEFAULT 0,
  PRIMARY KEY (product_price_id),
  KEY price_product (product_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Product-to-category links. The pair is deliberately not unique: deleting a category moves its
-- links to the replacement with one UPDATE, which may meet a product already linked there.
CREATE TABLE jos_vm_product_category_xref (
  xref_id INT NOT NULL AUTO_INCREMENT,
  product_id INT NOT NULL DEFAULT 0,
  category_id INT NOT NULL DEFAULT 0,
  product_list INT NULL DEFAULT NULL,
  PRIMARY KEY (xref_id),
  KEY xref_product (product_id),
  -- The shop's counts per category read this key alone for the links.
  KEY xref_category_product (category_id, product_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Category tree per region. Kept out: active, product_publish, product_sku, product_name.
-- A new customer's category is inserted without name and parent, so both have defaults.
CREATE TABLE jos_vm_category (
  category_id INT NOT NULL AUTO_INCREMENT,
  category_name VARCHAR(128) NOT NULL DEFAULT '',
  category_description VARCHAR(255) NULL DEFAULT NULL,
  list_order INT NOT NULL DEFAULT 0,
  country_id INT NOT NULL DEFAULT 0,
  category_publish VARCHAR(1) NOT NULL DEFAULT 'Y',
  vendor_id INT NOT NULL DEFAULT 1,
  parent_id INT NOT NULL DEFAULT 0,
  PRIMARY KEY (category_id),
  KEY category_country (country_id, list_order),
  KEY category_parent (parent_id),
  KEY category_name (category_name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One picture per SKU for all regions. The SKU is the key, so renaming onto an existing picture
-- fails as the rename expects. Narrower than product_sku: the client refuses a longer SKU wherever
-- it writes a picture row.
CREATE TABLE jos_zuk_pictures (
  sku VARCHAR(50) NOT NULL,
  picture MEDIUMBLOB NULL,
  PRIMARY KEY (sku)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Inbound stock changes, written outside the client (the name is spelt so).
-- Kept out: product_sku, product_name, country_id, country_name.
CREATE TABLE jos_vm_product_stock_trasaction (
  id INT NOT NULL AUTO_INCREMENT,
  product_id INT NOT NULL DEFAULT 0,
  old_stock INT NOT NULL DEFAULT 0,
  new_stock INT NOT NULL DEFAULT 0,
  stockdate BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY stock_trasaction_product (product_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Logins. "Add User" writes only name, username, usertype, params and registerdate; the rest has
-- defaults (an empty password never matches, no role until one is set).
-- Kept out: company, city, country, address_type, saldo. The user name is not unique: a second
-- "Add User" before the first new login is renamed must not fail.
CREATE TABLE jos_users (
  id INT NOT NULL AUTO_INCREMENT,
  username VARCHAR(150) NOT NULL DEFAULT '',
  name VARCHAR(255) NOT NULL DEFAULT '',
  email VARCHAR(100) NOT NULL DEFAULT '',
  password VARCHAR(100) NOT NULL DEFAULT '',
  usertype VARCHAR(50) NOT NULL DEFAULT '',
  block TINYINT(1) NOT NULL DEFAULT 0,
  registerdate DATETIME NULL DEFAULT NULL,
  lastvisitDate DATETIME NULL DEFAULT NULL,
  params TEXT NULL,
  `Function` VARCHAR(50) NULL DEFAULT NULL,
  opties VARCHAR(32) NULL DEFAULT NULL,
  country_id INT NOT NULL DEFAULT 0,
  more_country VARCHAR(255) NOT NULL DEFAULT '0',
  view_country VARCHAR(255) NULL DEFAULT NULL,
  catagory_id INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY users_username (username)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Regions (customers in the customer editions). "Add Customer" writes only country_name.
CREATE TABLE jos_country (
  country_id INT NOT NULL AUTO_INCREMENT,
  country_name VARCHAR(25) NOT NULL DEFAULT '',
  country_nummer INT NULL DEFAULT NULL,
  tamberlix_region VARCHAR(50) NULL DEFAULT NULL,
  external_stock INT NOT NULL DEFAULT 0,
  country_email VARCHAR(50) NULL DEFAULT NULL,
  PRIMARY KEY (country_id),
  KEY country_name (country_name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Countries of addresses, read only. Keyed by the code itself rather than a country_id, so no
-- second country_id can ever meet the address tables in a join.
CREATE TABLE jos_vm_country (
  country_3_code VARCHAR(3) NOT NULL,
  country_name VARCHAR(64) NOT NULL DEFAULT '',
  PRIMARY KEY (country_3_code)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One settings row per region or customer; ID equals the region's country_id (not generated).
-- "Add Customer" writes only id and klantnaam, so everything else has a default.
CREATE TABLE jos_zuk_parameters (
  ID INT NOT NULL,
  klantNaam VARCHAR(32) NULL DEFAULT NULL,
  ExtNo VARCHAR(32) NULL DEFAULT NULL,
  IdNr INT NULL DEFAULT NULL,
  DirToTamberlix VARCHAR(64) NULL DEFAULT NULL,
  DirFromTamberlix VARCHAR(64) NULL DEFAULT NULL,
  OrderXmlFileName VARCHAR(32) NULL DEFAULT NULL,
  StockXmlFileName VARCHAR(32) NULL DEFAULT NULL,
  ReservXmlFileName VARCHAR(32) NULL DEFAULT NULL,
  SQLsrvImportURL VARCHAR(64) NULL DEFAULT NULL,
  SQLsrvExportURL VARCHAR(64) NULL DEFAULT NULL,
  Logo MEDIUMBLOB NULL,
  CompanyUserEmail VARCHAR(100) NULL DEFAULT NULL,
  QOROrderEmail VARCHAR(100) NULL DEFAULT NULL,
  ReportNaam VARCHAR(50) NULL DEFAULT NULL,
  ReportLine1 VARCHAR(50) NULL DEFAULT NULL,
  ReportLine2 VARCHAR(50) NULL DEFAULT NULL,
  ReportLine3 VARCHAR(50) NULL DEFAULT NULL,
  OrderButtonPicture MEDIUMBLOB NULL,
  ProductsButtonPicture MEDIUMBLOB NULL,
  HotProductsButton MEDIUMBLOB NULL,
  ShopButtonPicture MEDIUMBLOB NULL,
  HotShopButton MEDIUMBLOB NULL,
  OrdersButtonPicture MEDIUMBLOB NULL,
  HotOrdersButton MEDIUMBLOB NULL,
  ExitButtonPicture MEDIUMBLOB NULL,
  HotExitButton MEDIUMBLOB NULL,
  HelpButtonPicture MEDIUMBLOB NULL,
  HotHelpButton MEDIUMBLOB NULL,
  OptionsButtonPicture MEDIUMBLOB NULL,
  HotOptionsButton MEDIUMBLOB NULL,
  PrinterButtonPicture MEDIUMBLOB NULL,
  HotPrinterButton MEDIUMBLOB NULL,
  QuickListButtonPicture MEDIUMBLOB NULL,
  HotQuickListButton MEDIUMBLOB NULL,
  AddressButtonPicture MEDIUMBLOB NULL,
  HotAddressButton MEDIUMBLOB NULL,
  CategoriesButtonPicture MEDIUMBLOB NULL,
  HotCategoriesButton MEDIUMBLOB NULL,
  UserButtonPicture MEDIUMBLOB NULL,
  HotUserButton MEDIUMBLOB NULL,
  Vrijveld1 VARCHAR(30) NULL DEFAULT '',
  Vrijveld2 VARCHAR(30) NULL DEFAULT '',
  Vrijveld3 VARCHAR(30) NULL DEFAULT '',
  Vrijveld4 VARCHAR(30) NULL DEFAULT '',
  Vrijveld5 VARCHAR(30) NULL DEFAULT '',
  Vrijveld6 VARCHAR(30) NULL DEFAULT '',
  Vrijveld7 VARCHAR(30) NULL DEFAULT '',
  Vrijveld8 VARCHAR(30) NULL DEFAULT '',
  AdminVeld1 VARCHAR(30) NULL DEFAULT '',
  AdminVeld2 VARCHAR(30) NULL DEFAULT '',
  AdminVeld3 VARCHAR(30) NULL DEFAULT '',
  AdminVeld4 VARCHAR(30) NULL DEFAULT '',
  AdminVeld5 VARCHAR(30) NULL DEFAULT '',
  ToonCustomerRef VARCHAR(1) NOT NULL DEFAULT 'N',
  CategorieEdit VARCHAR(1) NOT NULL DEFAULT 'J',
  Reservations VARCHAR(1) NOT NULL DEFAULT 'N',
  versie INT NULL DEFAULT NULL,
  minimumorder DECIMAL(10,2) NOT NULL DEFAULT 0,
  minimumorderkost DECIMAL(10,2) NOT NULL DEFAULT 0,
  cadeausku VARCHAR(50) NULL DEFAULT NULL,
  cadeauprijs DECIMAL(10,2) NULL DEFAULT NULL,
  popupvraag VARCHAR(100) NULL DEFAULT '',
  optie1 VARCHAR(100) NULL DEFAULT '',
  optie2 VARCHAR(100) NULL DEFAULT '',
  optie3 VARCHAR(100) NULL DEFAULT '',
  optie4 VARCHAR(100) NULL DEFAULT '',
  NextSKU INT NOT NULL DEFAULT 0,
  PRIMARY KEY (ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The address book. Kept out: a column named contact (a select alias over SELECT *).
-- kontakt holds 60 of the up to 98 characters of the joined names; the client cuts the rest.
CREATE TABLE jos_vm_user_info (
  user_info_id VARCHAR(32) NOT NULL,
  user_id INT NOT NULL DEFAULT 0,
  address_type VARCHAR(2) NOT NULL DEFAULT '',
  address_type_name VARCHAR(32) NULL DEFAULT NULL,
  company VARCHAR(64) NULL DEFAULT NULL,
  title VARCHAR(32) NULL DEFAULT NULL,
  last_name VARCHAR(32) NULL DEFAULT NULL,
  first_name VARCHAR(32) NULL DEFAULT NULL,
  middle_name VARCHAR(32) NULL DEFAULT NULL,
  phone_1 VARCHAR(32) NULL DEFAULT NULL,
  phone_2 VARCHAR(32) NULL DEFAULT NULL,
  fax VARCHAR(32) NULL DEFAULT NULL,
  address_1 VARCHAR(64) NULL DEFAULT NULL,
  address_2 VARCHAR(64) NULL DEFAULT NULL,
  city VARCHAR(32) NULL DEFAULT NULL,
  state VARCHAR(32) NULL DEFAULT NULL,
  country VARCHAR(32) NULL DEFAULT NULL,
  zip VARCHAR(32) NULL DEFAULT NULL,
  user_email VARCHAR(255) NULL DEFAULT NULL,
  extra_field_1 VARCHAR(255) NULL DEFAULT NULL,
  extra_field_2 VARCHAR(255) NULL DEFAULT NULL,
  extra_field_3 VARCHAR(255) NULL DEFAULT NULL,
  extra_field_4 VARCHAR(1) NULL DEFAULT NULL,
  extra_field_5 VARCHAR(1) NOT NULL DEFAULT 'N',
  cdate BIGINT NOT NULL DEFAULT 0,
  mdate BIGINT NOT NULL DEFAULT 0,
  perms VARCHAR(40) NULL DEFAULT NULL,
  country_id INT NOT NULL DEFAULT 0,
  display INT NOT NULL DEFAULT 0,
  kontakt VARCHAR(60) NULL DEFAULT NULL,
  sendercomment VARCHAR(200) NULL DEFAULT NULL,
  PRIMARY KEY (user_info_id),
  KEY user_info_user (user_id, address_type),
  KEY user_info_country (country_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Order headers. Checkout inserts the header with user_id only and reads the id back, so every
-- other column has a default; the status stays 'N' until checkout has written everything.
-- Kept out: company, first_name, middle_name, last_name, city, country, zip, address_type,
-- address_1, address_2 (the order list names them unqualified from the address join).
CREATE TABLE jos_vm_orders (
  order_id INT NOT NULL AUTO_INCREMENT,
  order_number VARCHAR(32) NULL DEFAULT NULL,
  user_id INT NOT NULL DEFAULT 0,
  vendor_id INT NOT NULL DEFAULT 1,
  user_info_id VARCHAR(32) NULL DEFAULT NULL,
  order_total DECIMAL(15,4) NOT NULL DEFAULT 0,
  order_subtotal DECIMAL(15,4) NOT NULL DEFAULT 0,
  order_tax DECIMAL(12,2) NOT NULL DEFAULT 0,
  order_tax_details TEXT NULL,
  order_shipping DECIMAL(12,2) NOT NULL DEFAULT 0,
  order_shipping_tax DECIMAL(12,2) NOT NULL DEFAULT 0,
  coupon_discount DECIMAL(12,2) NOT NULL DEFAULT 0,
  order_discount DECIMAL(12,2) NOT NULL DEFAULT 0,
  order_currency VARCHAR(16) NULL DEFAULT 'EUR',
  order_status VARCHAR(1) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'N',
  cdate BIGINT NOT NULL DEFAULT 0,
  mdate BIGINT NOT NULL DEFAULT 0,
  -- Text: checkout writes an empty text here.
  ship_method_id VARCHAR(255) NULL DEFAULT NULL,
  customer_note VARCHAR(250) NULL DEFAULT NULL,
  ip_address VARCHAR(15) NULL DEFAULT NULL,
  shipdate DATETIME NULL DEFAULT NULL,
  country_id INT NOT NULL DEFAULT 0,
  customerref VARCHAR(250) NULL DEFAULT NULL,
  personalmsg VARCHAR(250) NULL DEFAULT NULL,
  deliveryinstr VARCHAR(250) NULL DEFAULT NULL,
  sendercomment VARCHAR(250) NULL DEFAULT NULL,
  ordertype VARCHAR(50) NULL DEFAULT NULL,
  emailversturen TINYINT(1) NOT NULL DEFAULT 0,
  xmlverstuurd TINYINT(1) NOT NULL DEFAULT 0,
  xmldate DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (order_id),
  KEY orders_user (user_id),
  KEY orders_country_cdate (country_id, cdate),
  KEY orders_status (order_status),
  KEY orders_customerref (country_id, customerref)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Order lines. product_id and the prices stay NULL for a SKU without a product row in the region.
-- Kept out: country_id, name, company, city, country, address_type and the header's columns.
CREATE TABLE jos_vm_order_item (
  order_item_id INT NOT NULL AUTO_INCREMENT,
  order_id INT NOT NULL DEFAULT 0,
  user_info_id VARCHAR(32) NULL DEFAULT NULL,
  vendor_id INT NOT NULL DEFAULT 1,
  product_id INT NULL DEFAULT NULL,
  order_item_sku VARCHAR(64) NOT NULL DEFAULT '',
  order_item_name VARCHAR(64) NULL DEFAULT NULL,
  product_quantity INT NOT NULL DEFAULT 0,
  product_item_price DECIMAL(15,4) NULL DEFAULT NULL,
  product_final_price DECIMAL(15,4) NULL DEFAULT NULL,
  order_item_currency VARCHAR(16) NULL DEFAULT 'EUR',
  order_status VARCHAR(1) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT '',
  cdate BIGINT NOT NULL DEFAULT 0,
  mdate BIGINT NOT NULL DEFAULT 0,
  saldo INT NULL DEFAULT NULL,
  product_attribute TEXT NULL,
  product_request INT NULL DEFAULT NULL,
  valueforcustoms DECIMAL(12,4) NULL DEFAULT NULL,
  PRIMARY KEY (order_item_id),
  KEY order_item_order (order_id),
  KEY order_item_sku (order_item_sku),
  KEY order_item_status_cdate (order_status, cdate),
  KEY order_item_product (product_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Status history, append only; the auto-increment key gives the row order readers rely on.
CREATE TABLE jos_vm_order_history (
  order_status_history_id INT NOT NULL AUTO_INCREMENT,
  order_id INT NOT NULL DEFAULT 0,
  order_status_code VARCHAR(1) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT '',
  date_added DATETIME NULL DEFAULT NULL,
  customer_notified INT NOT NULL DEFAULT 0,
  comments TEXT NULL,
  PRIMARY KEY (order_status_history_id),
  KEY order_history_order (order_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Addresses copied onto an order, one 'ST' and one 'BT' per order.
-- Kept out: country_id, cdate, mdate, order_status, name, saldo and every header column the order
-- list selects unqualified; any of them makes the order list's filters ambiguous.
-- An empty company receives the joined contact name, cut by the client to the 64 of the column.
CREATE TABLE jos_vm_order_user_info (
  order_info_id INT NOT NULL AUTO_INCREMENT,
  order_id INT NOT NULL DEFAULT 0,
  user_id INT NOT NULL DEFAULT 0,
  address_type VARCHAR(2) NOT NULL DEFAULT '',
  address_type_name VARCHAR(32) NULL DEFAULT NULL,
  company VARCHAR(64) NULL DEFAULT NULL,
  title VARCHAR(32) NULL DEFAULT NULL,
  last_name VARCHAR(32) NULL DEFAULT NULL,
  first_name VARCHAR(32) NULL DEFAULT NULL,
  middle_name VARCHAR(32) NULL DEFAULT NULL,
  phone_1 VARCHAR(32) NULL DEFAULT NULL,
  phone_2 VARCHAR(32) NULL DEFAULT NULL,
  fax VARCHAR(32) NULL DEFAULT NULL,
  address_1 VARCHAR(64) NULL DEFAULT NULL,
  address_2 VARCHAR(64) NULL DEFAULT NULL,
  city VARCHAR(32) NULL DEFAULT NULL,
  state VARCHAR(32) NULL DEFAULT NULL,
  country VARCHAR(32) NULL DEFAULT NULL,
  zip VARCHAR(32) NULL DEFAULT NULL,
  user_email VARCHAR(255) NULL DEFAULT NULL,
  extra_field_1 VARCHAR(255) NULL DEFAULT NULL,
  extra_field_2 VARCHAR(255) NULL DEFAULT NULL,
  extra_field_3 VARCHAR(255) NULL DEFAULT NULL,
  extra_field_4 VARCHAR(1) NULL DEFAULT NULL,
  extra_field_5 VARCHAR(1) NULL DEFAULT NULL,
  bank_account_nr VARCHAR(32) NULL DEFAULT NULL,
  bank_name VARCHAR(32) NULL DEFAULT NULL,
  bank_sort_code VARCHAR(16) NULL DEFAULT NULL,
  bank_iban VARCHAR(64) NULL DEFAULT NULL,
  bank_account_holder VARCHAR(48) NULL DEFAULT NULL,
  bank_account_type VARCHAR(17) NULL DEFAULT NULL,
  PRIMARY KEY (order_info_id),
  KEY order_user_info_order (order_id, address_type)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Orders held by the server side.
CREATE TABLE jos_zuk_onhold (
  id INT NOT NULL AUTO_INCREMENT,
  OrderRef VARCHAR(64) NULL DEFAULT NULL,
  Datum DATETIME NULL DEFAULT NULL,
  Reden VARCHAR(255) NULL DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Serial numbers per SKU and customer reference, written outside the client.
CREATE TABLE jos_zuk_serialnumbers (
  id INT NOT NULL AUTO_INCREMENT,
  sku VARCHAR(25) NULL DEFAULT NULL,
  itemnr INT NULL DEFAULT NULL,
  serialnr VARCHAR(20) NULL DEFAULT NULL,
  customerref VARCHAR(25) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY serialnumbers_sku (sku),
  KEY serialnumbers_customerref (customerref)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Cart lines: one per user and SKU, which the key enforces.
CREATE TABLE jos_zuk_shoppingcart (
  user_id INT NOT NULL,
  sku VARCHAR(64) NOT NULL,
  description VARCHAR(64) NULL DEFAULT NULL,
  quantity INT NOT NULL DEFAULT 0,
  item_price DECIMAL(12,4) NOT NULL DEFAULT 0,
  line_price DECIMAL(15,4) NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, sku)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE jos_zuk_quicklists (
  id INT NOT NULL AUTO_INCREMENT,
  user_id INT NOT NULL DEFAULT 0,
  description VARCHAR(255) NOT NULL DEFAULT '',
  permanent VARCHAR(1) NOT NULL DEFAULT 'Y',
  PRIMARY KEY (id),
  KEY quicklists_user (user_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Items of a quick list: id is the list's id, line numbers its items (gaps allowed).
CREATE TABLE jos_zuk_quicklists_items (
  id INT NOT NULL,
  line INT NOT NULL,
  sku VARCHAR(64) NOT NULL DEFAULT '',
  description VARCHAR(64) NULL DEFAULT NULL,
  quantity INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id, line),
  KEY quicklists_items_sku (sku)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Requests for new SKUs; never deleted. The texts are as wide as the product columns they are
-- copied into on approval.
CREATE TABLE jos_zuk_productrequests (
  id INT NOT NULL AUTO_INCREMENT,
  product_sku VARCHAR(64) NULL DEFAULT NULL,
  product_name VARCHAR(64) NULL DEFAULT NULL,
  hs_code VARCHAR(64) NULL DEFAULT NULL,
  -- As entered ("250 g" is possible); the approval validates it before the numeric copy.
  product_weight VARCHAR(64) NULL DEFAULT NULL,
  product_price DECIMAL(12,4) NULL DEFAULT NULL,
  minimum_quantity VARCHAR(64) NULL DEFAULT NULL,
  countryoforigin VARCHAR(64) NULL DEFAULT NULL,
  supplier VARCHAR(255) NULL DEFAULT NULL,
  productiontime VARCHAR(255) NULL DEFAULT NULL,
  deliverytime VARCHAR(255) NULL DEFAULT NULL,
  cardbox_size VARCHAR(64) NULL DEFAULT NULL,
  cardbox_quantity VARCHAR(64) NULL DEFAULT NULL,
  cardbox_weight VARCHAR(64) NULL DEFAULT NULL,
  pallet_size VARCHAR(64) NULL DEFAULT NULL,
  pallet_quantity VARCHAR(64) NULL DEFAULT NULL,
  pallet_weight VARCHAR(64) NULL DEFAULT NULL,
  specifications TEXT NULL,
  quantity_ordered INT NULL DEFAULT NULL,
  product_unit VARCHAR(32) NULL DEFAULT 'PIECE',
  category_id INT NOT NULL DEFAULT 1,
  request_user INT NOT NULL DEFAULT 0,
  request_date DATE NULL DEFAULT NULL,
  request_status VARCHAR(1) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL DEFAULT 'R',
  request_handledby INT NULL DEFAULT NULL,
  request_comment TEXT NULL,
  regions VARCHAR(255) NULL DEFAULT NULL,
  pdffile MEDIUMBLOB NULL,
  image MEDIUMBLOB NULL,
  mailsend TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY productrequests_user (request_user, request_status)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Insert-only log of stock changes between regions; country_id 0 marks the total-change row.
CREATE TABLE jos_zuk_reservations (
  id INT NOT NULL AUTO_INCREMENT,
  product_sku VARCHAR(64) NOT NULL DEFAULT '',
  country_id INT NOT NULL DEFAULT 0,
  quantity INT NOT NULL DEFAULT 0,
  oldstock INT NOT NULL DEFAULT 0,
  newstock INT NOT NULL DEFAULT 0,
  date BIGINT NOT NULL DEFAULT 0,
  xml_versturen TINYINT(1) NOT NULL DEFAULT 1,
  total_stock_change TINYINT(1) NOT NULL DEFAULT 0,
  user_id INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY reservations_sku (product_sku)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- SKUs fulfilled by external parties. "Add External SKU" posts an empty row. email and sftp are
-- never NULL: the account key is CONCAT(email,sftp), and a NULL part would drop the row.
CREATE TABLE jos_zuk_handledexternal (
  id INT NOT NULL AUTO_INCREMENT,
  product_sku VARCHAR(64) NULL DEFAULT '',
  external_sku VARCHAR(64) NULL DEFAULT '',
  product_name VARCHAR(64) NULL DEFAULT '',
  email VARCHAR(255) NOT NULL DEFAULT '',
  emailcc VARCHAR(255) NULL DEFAULT '',
  export VARCHAR(1) NULL DEFAULT NULL,
  sftp VARCHAR(255) NOT NULL DEFAULT '',
  frequentie VARCHAR(1) NULL DEFAULT NULL,
  vrijveld1 VARCHAR(255) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY handledexternal_sku (product_sku)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Order type and mail settings per SKU.
CREATE TABLE jos_zuk_ewstamberlix (
  id INT NOT NULL AUTO_INCREMENT,
  product_sku VARCHAR(64) NULL DEFAULT NULL,
  tamberlix_sku VARCHAR(64) NULL DEFAULT NULL,
  confirmationimage MEDIUMBLOB NULL,
  shopurl VARCHAR(255) NULL DEFAULT NULL,
  reply VARCHAR(255) NULL DEFAULT NULL,
  emailknopkleur VARCHAR(16) NULL DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- SKU conversions: incoming SKU (or an action word), SKU to use, shipper.
CREATE TABLE jos_zuk_skuconversie (
  id INT NOT NULL AUTO_INCREMENT,
  OrigSKU VARCHAR(64) NULL DEFAULT NULL,
  NewSKU VARCHAR(64) NULL DEFAULT NULL,
  Shipper VARCHAR(64) NULL DEFAULT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Composite products: how many of each part make one BOMSKU.
CREATE TABLE jos_zuk_bom (
  id INT NOT NULL AUTO_INCREMENT,
  BOMSKU VARCHAR(64) NOT NULL DEFAULT '',
  SKU VARCHAR(64) NOT NULL DEFAULT '',
  Count INT NOT NULL DEFAULT 1,
  PRIMARY KEY (id),
  KEY bom_bomsku (BOMSKU)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Guards of the client's own writes: a write that must not race another (a SKU made or renamed, a
-- customer reference given out) writes its row here inside its transaction. Unlike a named lock, a
-- row write is one that every node of a cluster certifies. The key takes the data's collation.
CREATE TABLE jos_zuk_writeguard (
  guard_scope VARCHAR(32) NOT NULL,
  guard_key VARCHAR(190) NOT NULL,
  taken BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (guard_scope, guard_key)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
