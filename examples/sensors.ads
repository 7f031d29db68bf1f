package Sensors is

   task Sampler with Priority => 10;

   function Last_Sample return Integer;

end Sensors;
