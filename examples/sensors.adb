with Ada.Real_Time; use Ada.Real_Time;

package body Sensors is

   Sample : Integer := 0;
   pragma Volatile (Sample);

   function Last_Sample return Integer is
   begin
      return Sample;
   end Last_Sample;

   task body Sampler is
      Period : constant Time_Span := Milliseconds (10);
      Next   : Time := Clock;
      Count  : Integer := 0;
   begin
      Count := 100;
      loop
         Count := Count + 1;
         Sample := Count;
         Next := Next + Period;
         delay until Next;
      end loop;
   end Sampler;

end Sensors;
