// A PostgreSQL fixture of routines of one name in a mixed-case schema, shared by the site tests of
// each page group: set-returning overloads told apart only by their argument types, a scalar
// overload, a procedure taking as many arguments as the scalar function, and an overload whose
// listed name (90 characters) is longer than the server's own names, overloads taking
// `character` arguments whose values are longer than one character, and an overload taking an enum
// of a schema outside the search path (whose name needs quoting).
#pragma once

#include <QStringList>

inline const QStringList overloadStatements = {
    R"(CREATE SCHEMA "Shop Floor")",
    R"(CREATE TABLE "Shop Floor".stock (item_no integer PRIMARY KEY, item_name varchar(30), qty integer, price numeric(8,2)))",
    R"(INSERT INTO "Shop Floor".stock VALUES (1, 'Teapot', 2, 1.25), (2, 'Kettle', 5, 2.00), (3, 'Cup', 9, 0.50))",
    // Given a text alone, the database would pick the text overload: only the cast calls this one.
    R"(CREATE FUNCTION "Shop Floor"."Items"(p_min integer) RETURNS TABLE(item_name varchar, qty integer) LANGUAGE sql)"
    R"( AS $$SELECT item_name, qty FROM "Shop Floor".stock WHERE qty >= p_min ORDER BY item_no$$)",
    R"(CREATE FUNCTION "Shop Floor"."Items"(p_like text) RETURNS TABLE(item_no integer, price numeric) LANGUAGE sql)"
    R"( AS $$SELECT item_no, price FROM "Shop Floor".stock WHERE item_name LIKE p_like ORDER BY item_no$$)",
    R"(CREATE FUNCTION "Shop Floor"."Items"(p_no integer, p_factor numeric) RETURNS numeric LANGUAGE sql)"
    R"( AS $$SELECT price * p_factor FROM "Shop Floor".stock WHERE item_no = p_no$$)",
    R"(CREATE PROCEDURE "Shop Floor"."Items"(p_name varchar, INOUT p_count integer) LANGUAGE plpgsql)"
    R"( AS $$BEGIN SELECT count(*) INTO p_count FROM "Shop Floor".stock WHERE item_name = p_name; END$$)",
    R"(CREATE FUNCTION "Shop Floor"."Items Weighed From"(p_name varchar) RETURNS integer LANGUAGE sql)"
    R"( AS $$SELECT qty FROM "Shop Floor".stock WHERE item_name = p_name$$)",
    R"(CREATE FUNCTION "Shop Floor"."Items Weighed From"(p_name varchar(10), p_since timestamp with time zone,)"
    R"( p_rate numeric(5,2), p_weight double precision) RETURNS TABLE(item_name varchar, weight numeric) LANGUAGE sql)"
    R"( AS $$SELECT item_name, (qty * p_rate * p_weight::numeric)::numeric(10,2) FROM "Shop Floor".stock)"
    R"( WHERE item_name = p_name AND p_since >= timestamptz '2024-01-01 00:00:00+00'$$)",
    // A value cut to its first character would still find a row: the booking "0" and a departure
    // "D…" between "D" and "L".
    R"(CREATE TABLE "Shop Floor".bookings (booking_no integer PRIMARY KEY, book_ref character(6), dep char(3),)"
    R"( arr char(3), amount numeric(10,2)))",
    R"(INSERT INTO "Shop Floor".bookings VALUES (1, '000399', 'DME', 'LED', 1200.50), (2, '000399', 'LED', 'SVO', 800.25),)"
    R"( (3, '000400', 'SVO', 'DME', 99.00), (4, '0', 'AER', 'DME', 7.00))",
    R"(CREATE FUNCTION "Shop Floor".booking_total(p_ref character) RETURNS numeric LANGUAGE sql)"
    R"( AS $$SELECT sum(amount) FROM "Shop Floor".bookings WHERE book_ref = p_ref$$)",
    R"(CREATE FUNCTION "Shop Floor".booking_total(p_ref integer) RETURNS numeric LANGUAGE sql)"
    R"( AS $$SELECT sum(amount) FROM "Shop Floor".bookings WHERE book_ref::integer = p_ref$$)",
    R"(CREATE FUNCTION "Shop Floor".flights_between(p_from char, p_to char))"
    R"( RETURNS TABLE(booking_no integer, dep character(3), arr character(3)) LANGUAGE sql)"
    R"( AS $$SELECT booking_no, dep, arr FROM "Shop Floor".bookings WHERE dep BETWEEN p_from AND p_to ORDER BY booking_no$$)",
    R"(CREATE FUNCTION "Shop Floor".flights_between(p_from date, p_to date))"
    R"( RETURNS TABLE(booking_no integer, dep character(3), arr character(3)) LANGUAGE sql)"
    R"( AS $$SELECT booking_no, dep, arr FROM "Shop Floor".bookings WHERE false$$)",
    R"(CREATE SCHEMA "Town ""Halls""")",
    R"(CREATE TYPE "Town ""Halls""".town_status AS ENUM ('open', 'closed'))",
    R"(CREATE FUNCTION "Shop Floor".stock_status(p_status "Town ""Halls""".town_status))"
    R"( RETURNS TABLE(item_name varchar, status text) LANGUAGE sql)"
    R"( AS $$SELECT item_name, p_status::text FROM "Shop Floor".stock WHERE (qty > 3) = (p_status = 'open') ORDER BY item_no$$)",
    R"(CREATE FUNCTION "Shop Floor".stock_status(p_status text) RETURNS TABLE(item_name varchar, status text) LANGUAGE sql)"
    R"( AS $$SELECT 'none'::varchar, p_status$$)",
};
