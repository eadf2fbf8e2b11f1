// The public enumerations of the query designer library and its error numbers.
#pragma once

// Standard writes what SQLite, PostgreSQL, MariaDB and most ODBC sources run: JOIN ... ON for
// every join kind, names in the connection's own quote characters, and the row limit in the
// connected database's own form.
enum SQLSyntaxEnum {
    SQLSyntaxGeneric = 0,
    SQLSyntaxMSSQL = 1,
    SQLSyntaxOracle = 2,
    SQLSyntaxAccess = 3,
    SQLSyntaxStandard = 4,
};

enum DateFormatEnum { DateFormatNative = 0, DateFormatEscapeSequence = 1 };

enum FieldOrderEnum { FieldOrderDefault = 0, FieldOrderOrdinal = 1 };

enum RelationshipIndicatorStyle { IndicatorNone = 0, IndicatorImage = 1 };

enum SQLOperatorEnum { SQLOperatorComparison = 1, SQLOperatorLogical = 2 };

enum DelvaneInfoEnum {
    InfoDone = 0,
    InfoRetrieveConnectionInfo = 1,
    InfoTableAdded = 2,
    InfoRelationshipAdded = 3,
    InfoRetrieveTableInfo = 4,
    InfoSavingQuery = 5,
    InfoLoadingQuery = 6,
    InfoTableRemoved = 7,
};

enum DelvaneErrorEnum {
    ErrorInvalidResFile = 40000,
    ErrorInvalidCellReference = 40001,
    ErrorParsingText = 40002,
    ErrorLoadingQuery = 40003,
    ErrorAddingTable = 40004,
    ErrorInvalidPropertyValue = 40005,
};

enum LanguageIDEnum {
    LanguageGridColumn = 0,
    LanguageGridAlias = 1,
    LanguageGridTable = 2,
    LanguageGridSortType = 3,
    LanguageGridSortOrder = 4,
    LanguageGridGroupBy = 5,
    LanguageGridCriteria = 6,
    LanguageGridOr = 7,
    LanguageGridOutput = 8,
    LanguageTableCaption = 100,
    LanguageTableTables = 101,
    LanguageTableViews = 102,
    LanguageTableAddButton = 103,
    LanguageTableCloseButton = 104,
    LanguageJoinCaption = 200,
    LanguageJoinFrameCaption = 201,
    LanguageJoinTable1 = 202,
    LanguageJoinTable2 = 203,
    LanguageJoinAcceptButton = 204,
    LanguageJoinCancelButton = 205,
    LanguageExprBuildCaption = 300,
    LanguageExprBuildGridParamName = 301,
    LanguageExprBuildGridParamValue = 302,
    LanguageExprBuildAcceptButton = 303,
    LanguageExprBuildCancelButton = 304,
    LanguageExprBuildToolTipClearExpr = 305,
    LanguageExprBuildToolTipInsert = 306,
    LanguageZoomExprCaption = 400,
    LanguageZoomExprAcceptButton = 401,
    LanguageZoomExprCancelButton = 402,
};
