SELECT c.Name, COUNT(o.ID) AS n, AVG(o.Qty) / 2 AS half, CASE WHEN c.City = 'Oslo' THEN 1 ELSE 0 END AS oslo
FROM Customers c LEFT JOIN Orders o ON o.CustomerID = c.ID AND o.Qty > 0
WHERE (c.City = 'Oslo' AND o.Qty > 5) OR c.Name LIKE 'A%'
GROUP BY c.Name, c.City HAVING COUNT(o.ID) > 1 OR SUM(o.Qty) > 10
ORDER BY 2 DESC, c.Name LIMIT 5
