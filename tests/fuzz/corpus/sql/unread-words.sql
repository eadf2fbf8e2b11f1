SELECT Name FROM Customers WHERE Name NOT REGEXP '^A' OR City = _utf8mb4 'x'
