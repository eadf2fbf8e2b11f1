SELECT d."Unit Price", d."order", o.Qty FROM "Order Details" d, Orders o WHERE d."Order ID" = o.ID AND d."Unit Price" > 1 ORDER BY SUM(d."Unit Price") DESC
