-- A large catalogue for the benchmarks, loaded after schema.sql, procedures.sql and demo.sql (it
-- builds on the demonstration's regions, users, addresses and pictures). Set the sizes first:
--   SET @products = 100000, @categories = 300, @orders = 20000;
-- All generated rows belong to Benelux (region 1), where the demonstration's shopper works:
--   - @categories categories in a two-level tree (one top level category per ten), ids from 10001;
--   - @products product rows, SKUs "LRG-000001" on, with a price row, a picture row (the
--     demonstration's picture of the same kind), a link to one sub-category and, for every tenth, to
--     its top level category as well; one in five without stock, one in 40 unpublished, one in 50
--     no longer active;
--   - @orders orders of the region's users with one to four lines of generated products, their
--     delivery and sender addresses and a history row.
-- The same sizes give the same rows on every load. At 100,000 products it loads in about a minute.

SET @today = CURDATE();
SET @tops = GREATEST(1, @categories DIV 10);

-- Categories: the first @tops are top level, the rest are spread over them.
INSERT INTO jos_vm_category (category_id, category_name, category_description, list_order, country_id,
  category_publish, vendor_id, parent_id)
SELECT 10000 + seq,
  IF(seq <= @tops, CONCAT('Range ', seq), CONCAT('Range ', 1 + (seq - @tops - 1) % @tops, ' / line ', seq)),
  CONCAT('Generated category ', seq), 100 + seq, 1, 'Y', 1,
  IF(seq <= @tops, 0, 10001 + (seq - @tops - 1) % @tops)
FROM seq_1_to_100000 WHERE seq <= @categories;

INSERT INTO jos_vm_product (product_sku, country_id, product_name, product_s_desc, product_desc,
  product_in_stock, product_in_reservation, product_publish, active, packaging_unit, location, ean, hs_code,
  vrijveld1, vrijveld2, vrijveld3, adminveld1, adminveld2, cdate, mdate, vendor_id, product_weight,
  product_weight_uom, product_url, product_available_date, product_special, product_discount_id, ship_code_id,
  attribute, custom_attribute, product_unit, product_packaging)
SELECT CONCAT('LRG-', LPAD(seq, 6, '0')), 1,
  CONCAT(ELT(1 + seq % 10, 'Red', 'Blue', 'Green', 'Black', 'White', 'Orange', 'Purple', 'Grey', 'Yellow', 'Navy'),
         ' article ', seq, ' in ',
         ELT(1 + seq % 25, 'oak', 'ash', 'birch', 'cedar', 'elm', 'fir', 'hazel', 'larch', 'maple', 'pine', 'rowan',
             'yew', 'walnut', 'teak', 'bamboo', 'cork', 'jade', 'amber', 'slate', 'steel', 'brass', 'copper',
             'linen', 'wool', 'silk')),
  'Generated article', ' ',
  IF(seq % 5 = 0, 0, (seq * 37) % 480 + 5), IF(seq % 6 = 0, 2, 0),
  IF(seq % 40 = 0, 'N', 'Y'), IF(seq % 50 = 0, 0, 1), ELT(1 + seq % 4, 1, 1, 6, 12),
  CONCAT(CHAR(65 + seq % 6), '-', LPAD(1 + seq % 20, 2, '0')), CONCAT('88', LPAD(seq, 11, '0')), '96081010',
  'Colour', 'PIECE', '10', 'Acme Supplies', '100',
  TIMESTAMPDIFF(SECOND, '1970-01-01 00:00:00', @today - INTERVAL 500 DAY + INTERVAL seq MINUTE),
  TIMESTAMPDIFF(SECOND, '1970-01-01 00:00:00', @today - INTERVAL 30 DAY + INTERVAL seq MINUTE),
  1, 100, 'g', '', 0, 'N', 0, 0, '', '', 'Piece', 1
FROM seq_1_to_1000000 WHERE seq <= @products;

CREATE TEMPORARY TABLE large_products (
  n INT NOT NULL PRIMARY KEY, product_id INT NOT NULL, sku VARCHAR(64) NOT NULL);
INSERT INTO large_products
SELECT CAST(SUBSTRING(product_sku, 5) AS UNSIGNED), product_id, product_sku
FROM jos_vm_product WHERE product_sku LIKE 'LRG-%';

INSERT INTO jos_vm_product_price (product_id, product_price, product_currency, product_price_vdate,
  product_price_edate, cdate, mdate, shopper_group_id, price_quantity_start, price_quantity_end)
SELECT product_id, ROUND(0.95 + (n * 37 % 500) / 10, 2), 'EUR', 0, 0, 0, 0, 5, 0, 0 FROM large_products;

-- Each product in one sub-category (the top levels when there are no others), every tenth also in
-- that sub-category's top level category.
SET @subs = GREATEST(1, @categories - @tops);
INSERT INTO jos_vm_product_category_xref (product_id, category_id, product_list)
SELECT product_id, IF(@categories > @tops, 10001 + @tops + n % @subs, 10001 + n % @tops), 1 FROM large_products;
INSERT INTO jos_vm_product_category_xref (product_id, category_id, product_list)
SELECT product_id, 10001 + (n % @subs) % @tops, 1 FROM large_products
WHERE n % 10 = 0 AND @categories > @tops;

-- Pictures: the demonstration's pictures, one per product kind, handed round.
CREATE TEMPORARY TABLE large_pictures (k INT NOT NULL PRIMARY KEY, picture MEDIUMBLOB);
INSERT INTO large_pictures
SELECT ROW_NUMBER() OVER (ORDER BY sku) - 1, picture FROM jos_zuk_pictures WHERE sku NOT LIKE 'LRG-%';
SET @pictures = (SELECT COUNT(*) FROM large_pictures);
INSERT INTO jos_zuk_pictures (sku, picture)
SELECT p.sku, l.picture FROM large_products p JOIN large_pictures l ON l.k = p.n % @pictures;
DROP TEMPORARY TABLE large_pictures;

-- Orders of the region's users to their delivery addresses in the region, over the last 400 days.
CREATE TEMPORARY TABLE large_makers (
  k INT NOT NULL PRIMARY KEY, user_id INT NOT NULL, address VARCHAR(32) NOT NULL);
INSERT INTO large_makers
SELECT ROW_NUMBER() OVER (ORDER BY a.user_info_id) - 1, a.user_id, a.user_info_id
FROM jos_vm_user_info a WHERE a.address_type = 'ST' AND a.country_id = 1;
SET @makers = (SELECT COUNT(*) FROM large_makers);
SET @first_order = (SELECT COALESCE(MAX(order_id), 0) FROM jos_vm_orders) + 1;
INSERT INTO jos_vm_orders (order_id, order_number, user_id, vendor_id, user_info_id, order_total, order_subtotal,
  order_tax, order_tax_details, order_shipping, order_shipping_tax, coupon_discount, order_discount,
  order_currency, order_status, cdate, mdate, ship_method_id, customer_note, ip_address, shipdate, country_id,
  customerref, personalmsg, deliveryinstr, sendercomment, ordertype, emailversturen, xmlverstuurd, xmldate)
SELECT @first_order + o.seq - 1, MD5(CONCAT('large-order-', o.seq)), m.user_id, 1, m.address, 0, 0, 0, 'a:0:{}',
  0, 0, 0, 0, 'EUR', o.status, o.cdate, o.cdate, '', '', 'unknown',
  IF(o.status = 'R', @today + INTERVAL 14 DAY, '1970-01-01' + INTERVAL o.cdate SECOND), 1,
  CONCAT('LPO-', LPAD(o.seq, 6, '0')), '', CONCAT('Dock ', 1 + o.seq % 5), '', 'Standard',
  IF(o.status = 'P', 1, 0), IF(o.status IN ('S', 'C'), 1, 0),
  IF(o.status IN ('S', 'C'), '1970-01-01' + INTERVAL o.cdate + 3600 SECOND, NULL)
FROM (SELECT seq, ELT(1 + seq % 8, 'S', 'S', 'S', 'C', 'P', 'X', 'R', 'D') AS status,
        TIMESTAMPDIFF(SECOND, '1970-01-01 00:00:00',
          @today - INTERVAL 400 DAY + INTERVAL (seq * 400 * 86400 DIV @orders) SECOND) AS cdate
      FROM seq_1_to_1000000 WHERE seq <= @orders) o
JOIN large_makers m ON m.k = o.seq % @makers;
DROP TEMPORARY TABLE large_makers;

INSERT INTO jos_vm_order_item (order_id, user_info_id, vendor_id, product_id, order_item_sku, order_item_name,
  product_quantity, product_item_price, product_final_price, order_item_currency, order_status, cdate, mdate,
  saldo)
SELECT o.order_id, o.user_info_id, 1, p.product_id, p.product_sku, p.product_name,
  p.packaging_unit * (1 + l.seq % 3), pp.product_price, pp.product_price * p.packaging_unit * (1 + l.seq % 3),
  'EUR', o.order_status, o.cdate, o.cdate, p.product_in_stock
FROM jos_vm_orders o
JOIN seq_1_to_4 l ON l.seq <= 1 + o.order_id % 4
JOIN large_products g ON g.n = 1 + (o.order_id * 7919 + l.seq * 104729) % @products
JOIN jos_vm_product p ON p.product_id = g.product_id
JOIN jos_vm_product_price pp ON pp.product_id = p.product_id
WHERE o.order_id >= @first_order;
DROP TEMPORARY TABLE large_products;

UPDATE jos_vm_orders o
JOIN (SELECT order_id, SUM(product_final_price) AS total FROM jos_vm_order_item
      WHERE order_id >= @first_order GROUP BY order_id) t ON t.order_id = o.order_id
SET o.order_total = t.total, o.order_subtotal = t.total;

INSERT INTO jos_vm_order_history (order_id, order_status_code, date_added, customer_notified, comments)
SELECT order_id, order_status, '1970-01-01' + INTERVAL cdate SECOND, 0, 'Shopping App'
FROM jos_vm_orders WHERE order_id >= @first_order ORDER BY order_id;

INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, company, title, last_name, first_name,
  middle_name, phone_1, fax, address_1, address_2, city, zip, country, user_email, extra_field_1)
SELECT o.order_id, o.user_id, 'ST', a.company, a.title, a.last_name, a.first_name, a.middle_name, a.phone_1, a.fax,
  a.address_1, a.address_2, a.city, a.zip, a.country, a.user_email, a.extra_field_1
FROM jos_vm_orders o JOIN jos_vm_user_info a ON a.user_info_id = o.user_info_id
WHERE o.order_id >= @first_order ORDER BY o.order_id;
INSERT INTO jos_vm_order_user_info (order_id, user_id, address_type, address_type_name, company, title, last_name,
  first_name, middle_name, phone_1, phone_2, fax, address_1, address_2, city, zip, country, user_email,
  extra_field_1, extra_field_2, extra_field_3, extra_field_4, extra_field_5)
SELECT o.order_id, o.user_id, 'BT', a.address_type_name, a.company, a.title, a.last_name, a.first_name,
  a.middle_name, a.phone_1, ' ', a.fax, a.address_1, a.address_2, a.city, a.zip, a.country, u.email, ' ', ' ', ' ',
  ' ', ' '
FROM jos_vm_orders o JOIN jos_users u ON u.id = o.user_id
JOIN jos_vm_user_info a ON a.user_id = o.user_id AND a.address_type = 'BT'
WHERE o.order_id >= @first_order ORDER BY o.order_id;

ANALYZE TABLE jos_vm_product, jos_vm_product_price, jos_vm_product_category_xref, jos_vm_category,
  jos_zuk_pictures, jos_vm_orders, jos_vm_order_item, jos_vm_order_user_info;
