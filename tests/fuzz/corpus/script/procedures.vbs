Option Explicit
Dim total
Function Describe()
    Dim i, name
    For i = 1 To CT.Columns.Count
        name = CT.Columns.Item(i).ColumnName
        If Len(name) > 3 Then
            total = total & UCase(Left(name, 3)) & ","
        ElseIf name = "" Then
            Exit For
        Else
            total = total & name
        End If
    Next
    Describe = Replace(total, ",", ";")
End Function
