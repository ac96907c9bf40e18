-- Server procedures the client calls. The work behind them (the boutique transfer, season
-- figures) belongs to processes on the server side; these bodies check their arguments and
-- answer from the tables of this schema.

-- Hands a SKU to the boutique. Refuses a SKU that has no product row, so the caller hears of a
-- mistyped SKU instead of a silent no-op.
DELIMITER //
CREATE PROCEDURE TransferToBoutique(IN pSKU VARCHAR(64))
BEGIN
  DECLARE rowsOfSku INT DEFAULT 0;
  SELECT COUNT(*) INTO rowsOfSku FROM jos_vm_product WHERE product_sku = pSKU;
  IF rowsOfSku = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'TransferToBoutique: unknown SKU';
  END IF;
END //

-- Records the quantity ordered for a season of a SKU in a region. This schema keeps no season
-- figures, so the procedure only checks that the product row exists.
CREATE PROCEDURE UpdateProductSeasonOrdered(IN pCountryID INT, IN pSKU VARCHAR(64),
                                            IN pStartSeason DATE, IN pOrdered INT)
BEGIN
  DECLARE rowsOfSku INT DEFAULT 0;
  SELECT COUNT(*) INTO rowsOfSku FROM jos_vm_product
   WHERE product_sku = pSKU AND country_id = pCountryID;
  IF rowsOfSku = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'UpdateProductSeasonOrdered: unknown SKU in region';
  END IF;
END //

-- The quantity of a product row still open on order lines: pending, confirmed, reserved, or
-- waiting for the external warehouse or a digital delivery. Status letters compare exactly.
CREATE PROCEDURE QuerySaldoToReceive(IN pProductID INT, OUT Saldo INT)
BEGIN
  SELECT COALESCE(SUM(product_quantity), 0) INTO Saldo
    FROM jos_vm_order_item
   WHERE product_id = pProductID
     AND order_status IN ('P', 'C', 'R', 'e', 'F', 'G');
END //
DELIMITER ;
