-- Server procedures the client calls.
DELIMITER //
CREATE PROCEDURE TransferToBoutique(IN pSKU VARCHAR(64))
BEGIN
  SELECT pSKU;
END //
DELIMITER ;
