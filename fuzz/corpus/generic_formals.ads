generic
   type E is private;
   type I is (<>);
   type M is mod <>;
   type F is delta <> digits <>;
   X : in out E;
   with function "<" return Boolean is <>;
   with procedure Free is null;
   with package S is new G (<>);
   pragma Assert (True);
package P is
end P;
