// While a table box is subclassed, every repaint of its column list makes the box raise Move (3),
// so the join lines at its rows follow the list when it scrolls or changes. A box is subclassed
// while it is shown, except while it is moved by its caption bar.
#pragma once

class dvEntityList;

// Both do nothing when the box already is (or is not) subclassed.
void SubclassEntityList(dvEntityList *Box);
void UnsubclassEntityList(dvEntityList *Box);
