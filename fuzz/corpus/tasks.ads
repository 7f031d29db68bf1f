package P is
   task T is new I with
      entry E (1 .. 3);
   private
      pragma Priority (5);
   end T;
   task type W with Storage_Size => 1024;
end P;
