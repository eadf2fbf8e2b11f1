Function Kind(n)
    Select Case n
        Case 1, 2: Kind = "small"
        Case 3 To 9: Kind = "medium"
        Case Is > 9: Kind = "large"
        Case Else: Kind = Null
    End Select
End Function
Sub Loops()
    Dim a(), k, s
    ReDim a(3)
    ReDim Preserve a(5)
    For Each k In Array(1, "x", #1/2/2003#, 2.5)
        s = s & TypeName(k) & CStr(k)
    Next
    k = 0
    Do While k < 10
        k = k + 1
        If k Mod 3 = 0 Then Exit Do
    Loop
    While k > 0: k = k - 1: Wend
End Sub
