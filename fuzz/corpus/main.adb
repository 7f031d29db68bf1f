with Ada.Text_IO; use Ada.Text_IO;
procedure Main is
   task T is
      entry E (X : Integer);
   end T;
   task body T is
   begin
      accept E (X : Integer) do
         null;
      end E;
   end T;
begin
   T.E (1);
end Main;
