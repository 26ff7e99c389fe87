select count(*) n from vorta_pcp.mix_corte_derivado m, vorta_pcp.modelo_pallet mp where mp.id_modelo_pallet(+) = m.id_modelo_pallet -- c
and m.id_mix_corte = 1 order by 1
