-- Orders per customer in 2024
CREATE TABLE orders (
    id INTEGER PRIMARY KEY,
    customer VARCHAR(80) NOT NULL,
    total DECIMAL(10, 2) DEFAULT 0
);

/* the ten best customers */
SELECT customer, COUNT(*) AS n, SUM(total) AS spent
FROM orders
WHERE created_at >= '2024-01-01' AND total > 0
GROUP BY customer
HAVING COUNT(*) > 2
ORDER BY spent DESC
LIMIT 10;
