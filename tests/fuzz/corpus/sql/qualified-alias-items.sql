SELECT a.Name, b.a.Name, b.Qty * 2 AS Twice FROM Customers a LEFT JOIN Orders b ON a.ID = b.CustomerID ORDER BY 2 DESC, a.Name
