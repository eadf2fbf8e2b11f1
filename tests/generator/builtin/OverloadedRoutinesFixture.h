// A PostgreSQL fixture of routines of one name in a mixed-case schema, shared by the site tests of
// each page group: set-returning overloads told apart only by their argument types, a scalar
// overload, a procedure taking as many arguments as the scalar function, and an overload whose
// listed name (90 characters) is longer than the server's own names.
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
};
