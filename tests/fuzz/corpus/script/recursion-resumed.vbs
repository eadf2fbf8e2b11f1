' Calls itself twice per level and resumes past errors: running out of stack ends the script.
Function Twice()
    On Error Resume Next
    Twice = Err.Number & Twice()
    Twice = Twice & Err.Description & Twice()
End Function
