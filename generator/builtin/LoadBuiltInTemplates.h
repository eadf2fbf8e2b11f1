// Copies the built-in template catalogue into the repository through gUIDataLayer.
#pragma once

// Replaces the repository's templates with the catalogue's and writes their attribute
// definitions; every project loses its template selections and wizard marks. Runs in one
// transaction: when anything fails the repository keeps what it held before.
void LoadBuiltInTemplates();
