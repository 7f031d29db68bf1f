package body Sensors is

   Sample : Integer := 0;
   pragma Volatile (Sample);

   function Last_Sample return Integer is
   begin
      return Sample;
   end Last_Sample;

   task body Sampler is
      Count : Integer := 0;
   begin
      Count := 100;
      loop
         Count := Count + 1;
         Sample := Count;
      end loop;
   end Sampler;

end Sensors;
