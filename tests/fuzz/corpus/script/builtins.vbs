Function Dates()
    On Error Resume Next
    Dates = Year(Now) & Month(CDate("2001-02-03")) & FormatDateTime(CDate(36000.5), 2)
    Dates = Dates & Err.Number & Err.Description
    Err.Clear
    Dates = Dates & (2 ^ 10) \ 3 & -7 Mod 3 & (1 = 1 And Not 2 > 3 Or False Xor True)
End Function
Function Texts(ByVal s, ByRef t)
    t = StrReverse(s) & InStr(1, s, "b", 1) & Mid(s, 2, 2) & Join(Split("a,b,c", ","), "-")
    Texts = Trim(Space(3) & String(2, "z") & Chr(65) & Asc("a")) & Round(2.5) & CInt("12")
End Function
