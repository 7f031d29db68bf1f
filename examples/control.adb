pragma Profile (Ravenscar);
pragma Task_Dispatching_Policy (FIFO_Within_Priorities);
with Sensors;
procedure Control is
   Total : Integer := 0;
begin
   Total := Sensors.Last_Sample;
   loop
      Total := Total + Sensors.Last_Sample;
   end loop;
end Control;
