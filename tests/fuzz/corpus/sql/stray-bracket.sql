SELECT c.Name, o.Qty::text AS q, Data->'n' AS n FROM Customers c, Orders o
WHERE c.Name LIKE '%!%%'SC EAPE '!' AND c.City NOT LIKE 'a!_%' ESCAPE '!']AND o.Shipped > '2021-03-06' - INTERVAL 1 MONTH
AND o.Shipped >= DATE '2021-02-11' AND c.Name = N'Rock' AND c.City = _utf8mb4'Rock' AND c.ID <>  DATE '2021-02-11' AND c.Name = N'Rock' AND c.City = _utf8mb4'Rock' AND c.ID <> X'41' AND o.ID != 0x41
AND c.Name = 'rock' COLLATE utf8mb4_bin AND o.Qty <=> NULL AND c.City ~* '^a' AND c.Name !~ '^A' AND o.Qty>=1 AND o.Qty<=3
AND o.Shipped < NOW() AND c.Name = SUBSTRING('Rockabilly', 1, 4) AND o.Qty > CAST('3' AS INTEGER) AND c.ID @> ARRAY['b']
ANDULL AND o.ID == 2
