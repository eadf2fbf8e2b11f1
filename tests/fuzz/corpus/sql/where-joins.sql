SELECT 
	Customers.Name, 
	Orders.Total
FROM 
	Customers,
	Orders
WHERE
	(Customers.ID *= Orders.CustomerID) AND (
	((Customers.City = 'North')) OR 
	((Customers.City = 'South')))