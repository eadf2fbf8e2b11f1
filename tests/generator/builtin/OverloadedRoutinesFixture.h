// A PostgreSQL fixture of routines of one name in a mixed-case schema, shared by the site tests of
// each page group: set-returning overloads told apart only by their argument types, a scalar
// overload, and a procedure taking as many arguments as the scalar function.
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
};
