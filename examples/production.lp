\ A small production plan: two products, three resources.
Maximize
 profit: 3 chairs + 5 tables
Subject To
 wood:   chairs + 2 tables <= 14
 labour: 3 chairs - tables >= 0
 sales:  chairs - tables <= 2
Bounds
 0 <= chairs <= 10
 tables >= 0
End
