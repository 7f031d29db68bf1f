procedure Expressions is
   A : array (1 .. 3) of Integer := [1, 2, others => 0];
   B : constant Boolean := (for all X of A => X >= 0);
   C : Integer := (if A (1) > 0 then 1 elsif A (2) > 0 then 2 else 3);
   D : String := "a" & 'b' & "c""d";
   function F (X : Integer) return Integer is (case X is when 0 => 1, when others => X * F (X - 1));
begin
   for I in reverse A'Range loop
      A (I) := @ + 1;
      exit when A (I) > 10;
   end loop;
   Outer : declare
      R : Float := 1.0E-3 ** 2;
   begin
      null;
   exception
      when E : Constraint_Error => raise Program_Error with "x";
   end Outer;
end Expressions;
