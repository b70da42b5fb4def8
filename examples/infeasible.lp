\ Two rows that no point satisfies at once.
Minimize
 cost: x + y
Subject To
 low:  x + y >= 5
 high: x + y <= 3
End
