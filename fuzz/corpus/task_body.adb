task body T is
   pragma Priority (1);
begin
   select
      when X > 0 =>
         accept E (1) do
            null;
         end E;
   or
      terminate;
   end select;
   select
      delay until Deadline;
   then abort
      abort W, Q.R;
   end select;
   requeue Server.Start with abort;
   delay 0.5;
   accept F;
end T;
