limited private with A.B;
with C; use C;
pragma Elaborate_All (C);
private package D.E is
   pragma Pure;
end D.E;
pragma Inline (X => D.E);
