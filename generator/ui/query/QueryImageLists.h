// The query frame's two image lists, drawn by the program: imlIcons for the children's toolbar
// buttons and tabs, imlImages for the object browser. Each image is found by its key.
#pragma once

#include <QIcon>
#include <QMap>
#include <QString>

namespace QueryImageLists {

// Keys "connect", "join_prop", "diagrampane", "gridpane", "sqlpane", "excel", "objects",
// "load", "save", "group_by", "parse_sql", "results", "build_query", "build_expression",
// "disconnect", "zoom_expression", "add_tables", "execute_query", "remove_tables".
QMap<QString, QIcon> icons();
// Keys "table", "field", "folder_open", "folder_close".
QMap<QString, QIcon> images();

} // namespace QueryImageLists
