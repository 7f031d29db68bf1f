package body P is
   protected type Q (N : Natural) is
      entry Put (I : Integer);
   private
      Count : Natural := 0;
   end Q;
   protected body Q is
      entry Put (for J in 1 .. N) (I : Integer) when Count < N is
      begin
         null;
      end Put;
   end Q;
   protected body R is separate;
end P;
