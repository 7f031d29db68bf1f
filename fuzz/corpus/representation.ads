package Q is
   package I is new G (T => Integer, others => <>);
   overriding function F is new H;
   generic package R renames G;
   procedure X with Pre'Class => True, Inline;
   for T'Size use 32;
   for Color use (Red => 1, Green => 2);
   for Rec use record at mod 8;
      A at 0 range 0 .. 7;
   end record;
   for V use at 16#10#;
end Q;
