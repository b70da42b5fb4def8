\ An integer model with an objective constant: both are dropped on reading,
\ and the LP relaxation of what is left is solved.
Maximize
 value: 4 small + 7 large + 100
Subject To
 weight: 2 small + 5 large <= 12
Bounds
 small <= 3
General
 small large
End
